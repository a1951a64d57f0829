// The library's names for the shared HTTP exchange (base/net), which the
// platform's stand-ins use too.
#pragma once

#include "app/services/client/network_error.h"
#include "base/net/http_exchange.h"

namespace orvane::app {

using base::DeadlineScope;
using base::exchangeHttp;
using base::exchangeHttpMultipart;
using base::HttpExchangeLimits;
using base::HttpMethod;
using base::HttpReply;
using base::ReplyTooLarge;

}  // namespace orvane::app
