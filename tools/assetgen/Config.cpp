#include "Core.h"
namespace gen {
void AddConfigJobs(JobList&) {}
}  // namespace gen
