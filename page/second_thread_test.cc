/*
 * Checks that work given to runAlongside runs once, and that its exception waits for the join,
 * whichever thread ran it.
 */
#include "page/second_thread.h"

#include <gtest/gtest.h>

#include <new>
#include <thread>

namespace tovrel {
namespace {

TEST(SecondThreadTest, WorkRunsOnceAndIsDoneAfterTheJoin) {
  SecondThread second;
  int runs = 0;
  std::thread::id ranOn;
  runAlongside(second, [&] {
    ++runs;
    ranOn = std::this_thread::get_id();
  });
  // The work writes both variables without a lock, so they are read only after the join.
  joinSecondThread(second);
  EXPECT_EQ(runs, 1);
#ifdef TOVREL_ONE_THREAD
  EXPECT_EQ(ranOn, std::this_thread::get_id());
#endif
}

TEST(SecondThreadTest, WhatTheWorkThrowsComesBackAtTheJoin) {
  SecondThread second;
  runAlongside(second, [] { throw std::bad_alloc(); });
  EXPECT_THROW(joinSecondThread(second), std::bad_alloc);
  EXPECT_NO_THROW(joinSecondThread(second));  // thrown once only
}

}  // namespace
}  // namespace tovrel
