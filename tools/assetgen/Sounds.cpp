#include "Core.h"
namespace gen {
void AddSoundJobs(JobList&) {}
}  // namespace gen
