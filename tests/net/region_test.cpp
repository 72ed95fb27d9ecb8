// The region table the client reads, and the "is this address on this machine" test that decides
// whether the client may host the server itself.
#include <gtest/gtest.h>

#include "net/region.h"

namespace net {
namespace {

TEST(RegionTable, DefaultsToThisMachineAndParsesOverrides) {
    EXPECT_EQ(RegionTable::Default().Find(Region::rue).host, "127.0.0.1");
    EXPECT_EQ(RegionTable::Default().Find(Region::eu).port, kDefaultPort);
    auto table = RegionTable::Parse("# servers\n eu = 10.0.0.5:6000 \nin=game.example:5056\r\n\n");
    ASSERT_TRUE(table.ok()) << table.error().message;
    EXPECT_EQ(table->Find(Region::eu).host, "10.0.0.5");
    EXPECT_EQ(table->Find(Region::eu).port, 6000);
    EXPECT_EQ(table->Find(Region::in).host, "game.example");
    EXPECT_EQ(table->Find(Region::us).host, "127.0.0.1");  // not named: default
    for (const char* bad : {"eu 10.0.0.5:6000", "mars = 1.2.3.4:5", "eu = 1.2.3.4:0", "eu = 1.2.3.4:70000",
                            "eu = :5055", "eu = host:port"}) {
        EXPECT_FALSE(RegionTable::Parse(bad).ok()) << bad;
    }
    EXPECT_EQ(RegionName(Region::cae), "cae");
    // Port 0 asks this machine to host on any free port; no other machine can be asked that.
    auto any_port = RegionTable::Parse("eu = 127.0.0.1:0");
    ASSERT_TRUE(any_port.ok()) << any_port.error().message;
    EXPECT_EQ(any_port->Find(Region::eu).port, 0);
    EXPECT_EQ(RegionFromName("jp"), Region::jp);
    EXPECT_FALSE(RegionFromName("JP").has_value());
}

TEST(RegionTable, LocalAddresses) {
    EXPECT_TRUE(IsLocalAddress("127.0.0.1"));
    EXPECT_TRUE(IsLocalAddress("127.1.2.3"));
    EXPECT_TRUE(IsLocalAddress("localhost"));
    EXPECT_FALSE(IsLocalAddress("192.0.2.1"));  // documentation range, never assigned
    EXPECT_FALSE(IsLocalAddress("no such host name."));
}

}  // namespace
}  // namespace net
