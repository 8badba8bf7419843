#include "Core.h"
namespace gen {
void AddCursorJobs(JobList&) {}
}  // namespace gen
