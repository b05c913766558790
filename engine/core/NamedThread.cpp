#include "engine/core/NamedThread.h"

#include <pthread.h>
#include <string>

namespace Quildor::Engine {

void NamedThread::Name(std::string_view name) {
    const std::string cut(name.substr(0, MaxName));
    // Fails only for a thread that has already ended, which no one will look for any more.
    pthread_setname_np(thread.native_handle(), cut.c_str());
}

} // namespace Quildor::Engine
