/*
 * Checks which application strings name an event and how notifications are registered and removed.
 * Adding a string that names an event returns a non-zero id, while another string returns 0 and
 * registers nothing. The list of events holds the names still registered, each one once.
 */
#include "devices/notifications.h"

#include <gtest/gtest.h>

namespace zel::devices {
namespace {

TEST(NamedEventOf, OnlyAPlainNameAfterTheNamedEventsPrefix) {
  struct Case {
    std::string application;
    std::optional<std::string> event;
  };
  // In these literals a doubled backslash is one character. The name of 261 characters is plain
  // but refused for its length.
  const Case cases[] = {
      {"\\\\.\\Notifications\\NamedEvents\\SDMOUNT", "SDMOUNT"},
      {"\\\\.\\notifications\\namedevents\\Card Event", "Card Event"},  // the prefix in any case
      {"\\\\.\\Notifications\\NamedEvents\\", std::nullopt},            // no name
      {"\\\\.\\Notifications\\NamedEvents\\A\\B", std::nullopt},        // not a plain name
      {"\\\\.\\Notifications\\NamedEvents\\" + std::string(261, 'x'), std::nullopt},
      {"\\Windows\\explorer.exe", std::nullopt},  // a program: nothing runs here
      {"\\\\.\\Notifications\\NamedEvent\\X", std::nullopt},
      {"", std::nullopt},
  };
  for (auto& c : cases) EXPECT_EQ(namedEventOf(c.application), c.event) << c.application;
}

TEST(Notifications, EachAddGetsItsOwnIdAndRemovingForgetsIt) {
  Notifications n;
  uint32_t a = n.add(10, "\\\\.\\Notifications\\NamedEvents\\ONE");
  uint32_t b = n.add(11, "\\\\.\\Notifications\\NamedEvents\\TWO");
  EXPECT_NE(a, 0u);
  EXPECT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(n.add(12, "\\Windows\\x.exe"), 0u);
  EXPECT_EQ(n.deviceChangeEvents(), (std::vector<std::string>{"ONE", "TWO"}));
  EXPECT_TRUE(n.remove(a));
  // An id is good for one removal; the second finds nothing and leaves the other notification
  // alone.
  EXPECT_FALSE(n.remove(a));
  EXPECT_EQ(n.deviceChangeEvents(), (std::vector<std::string>{"TWO"}));
  n.clear();
  EXPECT_TRUE(n.deviceChangeEvents().empty());
  // Ids are not used again after a clear: an old handle never clears a new notification.
  EXPECT_NE(n.add(10, "\\\\.\\Notifications\\NamedEvents\\ONE"), a);
}

TEST(Notifications, AnEventNamedTwiceIsSetOnce) {
  Notifications n;
  n.add(10, "\\\\.\\Notifications\\NamedEvents\\SAME");
  // The two adds differ in their event number only, and the list merges them by name.
  n.add(11, "\\\\.\\Notifications\\NamedEvents\\SAME");
  EXPECT_EQ(n.deviceChangeEvents(), (std::vector<std::string>{"SAME"}));
}

}  // namespace
}  // namespace zel::devices
