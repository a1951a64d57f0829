// Which servers may be talked to: tokens, feeds and payloads travel over TLS,
// except to a service on this machine (the reference service during
// development).
#pragma once

#include <QUrl>

namespace orvane::base {

// True for https URLs and http ones on a loopback host (127.0.0.0/8, ::1,
// "localhost"); false for anything without a host.
bool isPermittedOrigin(const QUrl& url);

}  // namespace orvane::base
