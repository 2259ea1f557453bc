// Server addresses as the configuration file and the settings give them, read as the HTTP and the
// WebSocket clients read them: an address that is read leads to a host, a port the resolver takes
// as it stands (1 to 65535 in decimal) and a resource that is a path.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "net/net_target.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace fc;
    fuzz::ByteReader in(data, size);
    const auto family = in.boolean() ? UrlFamily::webSocket : UrlFamily::http;
    const auto target = parseNetTarget(in.rest(), family);
    if (!target) return 0;
    const std::string& port = target->port;
    const bool decimalPort = !port.empty() && port.size() <= 5 && port.front() != '0' &&
                             port.find_first_not_of("0123456789") == std::string::npos &&
                             std::stoul(port) <= 65535;
    if (!decimalPort || target->host.empty() || !target->resource.starts_with('/'))
        __builtin_trap();
    return 0;
}
