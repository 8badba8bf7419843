/*
 * Formats log entries and appends them to one text file, between an opening banner from the
 * constructor and a closing one from the destructor. WriteNumber goes through Write, which counts
 * errors; WriteLine skips both the tag and the count. That count decides which closing banner is
 * written.
 */
#include "app/Log.h"

#include "platform/api/Clock.h"
#include "platform/api/Shell.h"
#include "platform/pure/Crt.h"

Log::Log() : file("Program.log") {
    std::string text = "\n------ Beginning Log at (GMT): ";
    text += plat::AsctimeUtc(plat::Time());
    text += "------ Filename: Program.log\n";
    file.Write(text);
}

Log::~Log() {
    std::string when = plat::AsctimeUtc(plat::Time());
    std::string text = "\n";
    if (errorCount > 0) {
        text += "------ ENDING WITH " + std::to_string(errorCount) + " errors!";
    } else {
        text += "------ ENDING SUCCESSFULLY! \"And there was much rejoicing\"";
    }
    text += "\n------ Ending Log at (GMT): ";
    text += when;
    file.Write(text);
}

int Log::Write(int level, std::string_view message, std::string_view tag) {
    std::string text;
    if (level == 1) {
        text += "\n***********************ERROR*************************";
        ++errorCount;
    } else if (level == 2) {
        text += "\nFATAL*ERROR*FATAL*ERROR*FATAL*ERROR*FATAL*ERROR*FATAL";
        ++errorCount;
    }
    text += "\n[";
    text += tag;
    text += "]:  ";
    text += message;
    file.Write(text);
    // The quit is posted only after the entry has gone to the file.
    if (level == 2) {
        plat::PostQuit(0);
    }
    // Level 1 gives -1 and level 2 gives 0, so zero means fatal.
    return level - 2;
}

int Log::WriteNumber(int level, long long number, std::string_view tag) {
    return Write(level, std::to_string(number), tag);
}

void Log::WriteLine(std::string_view text) {
    std::string line = "\n";
    line += text;
    file.Write(line);
}
