/*
 * Probes numbered names upward from 1 and writes the bytes to the first missing one.
 */
#include "world/KeptCopies.h"

#include "base/Debug.h"
#include "platform/api/Files.h"

namespace {

// Largest n tried for a kept copy.
constexpr int kMaxKeptCopies = 999;

}  // namespace

bool KeepDamagedCopy(const std::string& path, const std::string& bytes, const std::string& what) {
    for (int n = 1; n <= kMaxKeptCopies; ++n) {
        std::string kept = path + ".damaged-" + std::to_string(n);
        // Any state but Missing counts as taken, so the number is passed over.
        if (plat::ProbeFile(kept) != plat::FileState::Missing) {
            continue;
        }
        // A failed write ends the search; higher numbers are not tried.
        if (!plat::WriteNewFile(kept, bytes)) {
            break;
        }
        DebugPrint(("The damaged " + what + " is kept as \"" + kept + "\"").c_str());
        return true;
    }
    DebugPrint(("The damaged " + what + " could not be kept aside; nothing is saved").c_str());
    return false;
}
