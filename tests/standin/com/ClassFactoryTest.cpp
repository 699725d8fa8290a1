#include "standin/com/ClassFactory.h"

#include "standin/SampleLevel.h"
#include "standin/com/ServerLifetime.h"

#include <oaidl.h>

#include <gtest/gtest.h>

namespace {

// Whether the server's loop has been told to end, taking the request if so.
bool isEndRequested() {
  MSG message;
  return ::PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

IDispatch* createApplication(standin::ClassFactory& factory) {
  IDispatch* application = nullptr;
  EXPECT_EQ(factory.CreateInstance(nullptr, IID_IDispatch, reinterpret_cast<void**>(&application)),
            S_OK);
  return application;
}

TEST(ClassFactory, endsTheServerWhenTheLastObjectOrLockIsReleased) {
  standin::Level level = standin::makeSampleLevel();
  standin::ServerLifetime lifetime;
  standin::ClassFactory factory(level, lifetime);
  IDispatch* application = createApplication(factory);
  ASSERT_NE(application, nullptr);
  EXPECT_EQ(factory.LockServer(TRUE), S_OK);
  application->Release();
  EXPECT_FALSE(isEndRequested()) << "the lock still holds it";
  EXPECT_EQ(factory.LockServer(FALSE), S_OK);
  EXPECT_TRUE(isEndRequested());
}

TEST(ClassFactory, ignoresAnUnlockWithoutALock) {
  standin::Level level = standin::makeSampleLevel();
  standin::ServerLifetime lifetime;
  standin::ClassFactory factory(level, lifetime);
  IDispatch* application = createApplication(factory);
  ASSERT_NE(application, nullptr);
  EXPECT_EQ(factory.LockServer(FALSE), S_OK);
  EXPECT_EQ(factory.LockServer(FALSE), S_OK);
  EXPECT_FALSE(isEndRequested()) << "a client's object is still alive";
  application->Release();
  EXPECT_TRUE(isEndRequested());
}

TEST(ClassFactory, refusesAggregationAndUnknownInterfaces) {
  standin::Level level = standin::makeSampleLevel();
  standin::ServerLifetime lifetime;
  standin::ClassFactory factory(level, lifetime);
  void* object = &level;
  EXPECT_EQ(factory.CreateInstance(reinterpret_cast<IUnknown*>(&factory), IID_IDispatch, &object),
            CLASS_E_NOAGGREGATION);
  EXPECT_EQ(object, nullptr);
  EXPECT_EQ(factory.CreateInstance(nullptr, IID_IClassFactory, &object), E_NOINTERFACE);
  EXPECT_EQ(object, nullptr);
  EXPECT_TRUE(isEndRequested()) << "the object made for the refused interface is gone";
}

}  // namespace
