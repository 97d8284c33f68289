#include "page/second_thread.h"

#include <system_error>
#include <utility>

namespace tovrel {

bool startOnSecondThread(SecondThread& second, std::function<void()> work) {
#ifdef TOVREL_ONE_THREAD
  (void)second;
  (void)work;
  return false;
#else
  try {
    second.thread = std::jthread([&second, work = std::move(work)] {
      try {
        work();
      } catch (...) {
        second.thrown = std::current_exception();
      }
    });
    return true;
  } catch (const std::system_error&) {
    return false;  // no thread to be had
  }
#endif
}

void runAlongside(SecondThread& second, std::function<void()> work) {
  // The copy keeps `work` for this thread if no other takes it. What it throws here comes
  // back at the join too, as it would from the second thread.
  if (startOnSecondThread(second, work)) return;
  try {
    work();
  } catch (...) {
    second.thrown = std::current_exception();
  }
}

void joinSecondThread(SecondThread& second) {
  if (second.thread.joinable()) second.thread.join();
  if (second.thrown) std::rethrow_exception(std::exchange(second.thrown, nullptr));
}

}  // namespace tovrel
