#include "Core.h"
namespace gen {
void AddItemJobs(JobList&) {}
}  // namespace gen
