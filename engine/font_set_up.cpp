#include "font_set_up.h"

#include <fontconfig/fontconfig.h>
#include <sched.h>

namespace {

bool MoreThanOneCore()
{
    cpu_set_t cores;
    return sched_getaffinity(0, sizeof cores, &cores) == 0 && CPU_COUNT(&cores) > 1;
}

} // namespace

FontSetUp::FontSetUp()
{
    // The configuration loaded here becomes the process's current one, which Qt's font database
    // then uses; fontconfig makes that hand-over safe across threads.
    if (MoreThanOneCore())
        m_thread = std::thread([] { FcInit(); });
}

FontSetUp::~FontSetUp()
{
    Wait();
}

void FontSetUp::Wait()
{
    if (m_thread.joinable())
        m_thread.join();
}
