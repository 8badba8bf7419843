// Writes the game's data tree: brine_assetgen <game folder> [contact sheet folder [family...]]
// Naming families (creatures, scenery, effects, items, interface, charms, cursors, sounds, music,
// config) makes only those.
#include "Core.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <game folder> [contact sheet folder]\n", argv[0]);
        return 2;
    }
    auto start = std::chrono::steady_clock::now();
    gen::Output out(argv[1], argc > 2 ? argv[2] : std::string(argv[1]) + "/../contact_sheets");
    gen::JobList jobs;
    auto family = [&](const char* name, void (*add)(gen::JobList&)) {
        bool wanted = argc <= 3;
        for (int i = 3; i < argc; ++i)
            wanted = wanted || std::strcmp(argv[i], name) == 0;
        if (wanted)
            add(jobs);
    };
    family("creatures", gen::AddCreatureJobs);
    family("scenery", gen::AddSceneryJobs);
    family("effects", gen::AddEffectJobs);
    family("items", gen::AddItemJobs);
    family("interface", gen::AddInterfaceJobs);
    family("charms", gen::AddCharmJobs);
    family("cursors", gen::AddCursorJobs);
    family("sounds", gen::AddSoundJobs);
    family("music", gen::AddMusicJobs);
    family("config", gen::AddConfigJobs);

    // Every job writes its own files, so they run side by side; the slow ones (music) were
    // added last and are taken first.
    std::atomic<size_t> next{0};
    unsigned n = std::max(1u, std::min(8u, std::thread::hardware_concurrency()));
    std::vector<std::thread> pool;
    for (unsigned t = 0; t < n; ++t)
        pool.emplace_back([&] {
            for (;;) {
                size_t i = next++;
                if (i >= jobs.size())
                    return;
                jobs[jobs.size() - 1 - i](out);
            }
        });
    for (auto& t : pool)
        t.join();
    out.WriteContactSheets();
    if (argc <= 3)
        gen::WritePreview(out.Root(), out.SheetRoot());
    double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("assetgen: %zu jobs in %.1f s\n", jobs.size(), secs);
    return out.Failures() ? 1 : 0;
}
