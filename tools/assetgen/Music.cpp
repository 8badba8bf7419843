#include "Core.h"
namespace gen {
void AddMusicJobs(JobList&) {}
}  // namespace gen
