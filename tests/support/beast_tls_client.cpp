// The TLS exchange of the tests' Beast client, compiled on its own: with the plain side in one unit
// the compile took over 2 GB under the sanitizers.

#include "support/beast_client.h"

namespace broker::testing {

template asio::awaitable<Response> exchange<TlsStream>(TlsStream&, http::verb, std::string,
                                                       std::string, Headers);

}  // namespace broker::testing
