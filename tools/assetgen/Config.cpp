// The small configuration files beside the data: renderer settings and key bindings, written
// with CR LF line ends as the game writes its own text files.
#include "Core.h"

namespace gen {

void AddConfigJobs(JobList& jobs) {
    jobs.push_back([](Output& out) {
        out.WriteBytes("Renderer.ini",
                       "// renderer settings\r\nr_width 800\r\nr_height 600\r\ne_managed_textures 1\r\n");
        out.WriteBytes("Default.commands", "C_EscapeMenu DIK_ESCAPE\r\n");
    });
}

}  // namespace gen
