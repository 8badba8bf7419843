#include "Core.h"
namespace gen {
void AddInterfaceJobs(JobList&) {}
}  // namespace gen
