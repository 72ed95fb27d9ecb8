// libFuzzer target: arbitrary bytes as regions.txt. Parsing gives a table or an error that names a
// line; a table holds only usable addresses.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "net/region.h"

namespace {

void Check(bool ok, const char* what) {
    if (!ok) {
        std::fprintf(stderr, "finding: %s\n", what);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    auto table = net::RegionTable::Parse(text);
    if (!table) {
        Check(table.error().message.rfind("line ", 0) == 0, "an error does not name its line");
        return 0;
    }
    for (int i = 0; i < net::kRegionCount; ++i) {
        const auto region = static_cast<net::Region>(i);
        const net::ServerAddress address = table->Find(region);
        // Port 0 asks this machine to host on any free port, so only a local address may carry it.
        Check(!address.host.empty() && (address.port != 0 || net::IsLocalAddress(address.host)),
              "a region has an unusable address");
        Check(address.host.find_first_of("\n#") == std::string::npos, "a host holds a line break or comment");
        Check(net::RegionFromName(net::RegionName(region)) == region, "a region name does not read back");
    }
    return 0;
}
