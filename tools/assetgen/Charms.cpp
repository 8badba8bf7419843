#include "Core.h"
namespace gen {
void AddCharmJobs(JobList&) {}
}  // namespace gen
