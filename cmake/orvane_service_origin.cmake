# The service origin compiled into the programs. "reference" (the default) is
# the loopback reference service on a fixed port, where scripts/run starts it,
# so a fresh checkout signs in with the demo account; "production" (the
# release preset) is the maker's service.
set(ORVANE_REFERENCE_PORT "47831" CACHE STRING "Port of the loopback reference service the default build talks to")
set(ORVANE_SERVICE_ORIGIN "reference" CACHE STRING "reference or production")
set_property(CACHE ORVANE_SERVICE_ORIGIN PROPERTY STRINGS reference production)
if(ORVANE_SERVICE_ORIGIN STREQUAL "reference")
  set(ORVANE_SERVICE_BASE_URL "http://127.0.0.1:${ORVANE_REFERENCE_PORT}" CACHE STRING
    "Origin (scheme and host) of the service the application library talks to" FORCE)
elseif(ORVANE_SERVICE_ORIGIN STREQUAL "production")
  set(ORVANE_SERVICE_BASE_URL "https://api.orvane.example" CACHE STRING
    "Origin (scheme and host) of the service the application library talks to" FORCE)
else()
  message(FATAL_ERROR "ORVANE_SERVICE_ORIGIN must be reference or production: ${ORVANE_SERVICE_ORIGIN}")
endif()
