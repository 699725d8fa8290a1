/*
 * Tests the class factory within the test's own process, without registration or a server program.
 * Application objects and server locks both keep the server alive, and when the last of them goes
 * a WM_QUIT message appears in this thread's queue. The tests look for that message after each
 * release that matters, and taking it out leaves the queue empty for the next test.
 */
#include "standin/com/ClassFactory.h"

#include "standin/SampleLevel.h"
#include "standin/com/ServerLifetime.h"
#include "standin/com/TypeLibrary.h"

#include <oaidl.h>

#include <gtest/gtest.h>

namespace {

// Whether the server's loop has been told to end, taking the request if so.
bool isEndRequested() {
  MSG message;
  return ::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

class ClassFactory : public ::testing::Test {
 protected:
  IDispatch* createApplication() {
    IDispatch* application = nullptr;
    EXPECT_EQ(
        factory_.CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&application)),
        S_OK);
    return application;
  }

  standin::Level level_ = standin::makeSampleLevel();
  standin::ServerLifetime lifetime_;
  const standin::TypeLibrary types_{KESTROW_STANDIN_EXE_WIDE};
  // Built from the three members above, so it must stay declared after them.
  standin::ClassFactory factory_{{level_, lifetime_, types_}};
};

TEST_F(ClassFactory, endsTheServerWhenTheLastObjectOrLockIsReleased) {
  IDispatch* application = createApplication();
  ASSERT_NE(application, nullptr);
  EXPECT_EQ(factory_.LockServer(TRUE), S_OK);
  application->Release();
  EXPECT_FALSE(isEndRequested()) << "the lock still holds it";
  EXPECT_EQ(factory_.LockServer(FALSE), S_OK);
  EXPECT_TRUE(isEndRequested());
}

TEST_F(ClassFactory, ignoresAnUnlockWithoutALock) {
  IDispatch* application = createApplication();
  ASSERT_NE(application, nullptr);
  // Were these counted below zero, they would cancel the object's own hold and end the server
  // under its client.
  EXPECT_EQ(factory_.LockServer(FALSE), S_OK);
  EXPECT_EQ(factory_.LockServer(FALSE), S_OK);
  EXPECT_FALSE(isEndRequested()) << "a client's object is still alive";
  application->Release();
  EXPECT_TRUE(isEndRequested());
}

TEST_F(ClassFactory, refusesAggregationAndUnknownInterfaces) {
  // Starts non-null, so the checks for nullptr prove that a refused call clears the pointer.
  void* object = &level_;
  // A non-null outer object is what asks for aggregation.
  EXPECT_EQ(factory_.CreateInstance(reinterpret_cast<IUnknown*>(&factory_), IID_IDispatch, &object),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(factory_.CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_TRUE(isEndRequested()) << "the object made for the refused interface is gone";
}

}  // namespace
