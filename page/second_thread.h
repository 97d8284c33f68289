#ifndef TOVREL_PAGE_SECOND_THREAD_H_
#define TOVREL_PAGE_SECOND_THREAD_H_

#include <exception>
#include <functional>
#include <thread>

namespace tovrel {

// The one door to a second thread. A conversion runs three steps beside its main work when
// it can: reading the second half of a large list file, checking the graph while its
// statements are written, and copying the page into the file system. Each goes through here,
// so that threads can be turned off in one place (the build setting TOVREL_ONE_THREAD) and a
// system that gives no thread costs a step its overlap, never its result.
struct SecondThread {
  std::jthread thread;        // not joinable when the work ran on the caller's thread
  std::exception_ptr thrown;  // what the work threw, rethrown by joinSecondThread
};

// Starts `work` on a second thread and returns true; returns false, not having run it, when
// threads are off or the system has none to give.
bool startOnSecondThread(SecondThread& second, std::function<void()> work);

// Runs `work` on a second thread, or here and now when there is none to be had.
void runAlongside(SecondThread& second, std::function<void()> work);

// Waits for the work to end, and throws what it threw.
void joinSecondThread(SecondThread& second);

}  // namespace tovrel

#endif  // TOVREL_PAGE_SECOND_THREAD_H_
