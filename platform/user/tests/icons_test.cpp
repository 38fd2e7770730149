/*
 * Loads an embedded icon through LoadIconA and follows its handle through IconBytes, IconName and
 * DestroyIcon. The handle is the key to the lookups until it is destroyed, and each successful
 * load needs a DestroyIcon of its own.
 */
#include "user/icons.h"

#include <gtest/gtest.h>

#include "user/message_types.h"
#include "winbase/resources.h"

namespace nuvrel::user {
namespace {

// TESTICON is a 2 x 2 PNG embedded into this test program.
TEST(IconTest, LoadsAnEmbeddedIconByNameWhateverItsCase) {
  auto resource = FindResource("TESTICON");
  ASSERT_TRUE(resource.has_value());
  for (const char* name : {"TESTICON", "TestIcon", "testicon"}) {
    HICON icon = LoadIconA(nullptr, name);
    ASSERT_NE(icon, nullptr) << name;
    auto bytes = IconBytes(icon);
    ASSERT_TRUE(bytes.has_value());
    EXPECT_EQ(*bytes, *resource);
    // A PNG signature starts with the byte 0x89, so its letters begin at offset 1.
    EXPECT_EQ(bytes->substr(1, 3), "PNG");
    EXPECT_EQ(IconName(icon), std::optional<std::string>("TESTICON"));
    EXPECT_TRUE(DestroyIcon(icon));
  }
}

TEST(IconTest, EachLoadIsItsOwnHandleAndDestroyingOneLeavesTheOther) {
  HICON a = LoadIconA(nullptr, "TESTICON");
  HICON b = LoadIconA(nullptr, "TESTICON");
  ASSERT_NE(a, b);
  // The upper 32 bits stay clear so that the handle survives a trip through a 32-bit value.
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(a) >> 32, 0u);
  EXPECT_TRUE(DestroyIcon(a));
  EXPECT_FALSE(IconBytes(a).has_value());
  EXPECT_FALSE(DestroyIcon(a)) << "a handle is destroyed once";
  EXPECT_TRUE(IconBytes(b).has_value());
  EXPECT_TRUE(DestroyIcon(b));
}

TEST(IconTest, MissingIconsGiveNullAndTheirErrorCode) {
  // An unknown name, an integer id and null must all end in the same error.
  for (LPCSTR name : {static_cast<LPCSTR>("MAINICON"), MAKEINTRESOURCEA(32512), static_cast<LPCSTR>(nullptr)}) {
    SetLastError(0);
    EXPECT_EQ(LoadIconA(nullptr, name), nullptr);
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_RESOURCE_NAME_NOT_FOUND));
  }
  EXPECT_FALSE(IconBytes(nullptr).has_value());
}

}  // namespace
}  // namespace nuvrel::user
