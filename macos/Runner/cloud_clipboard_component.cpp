/*
 * Builds the cloud clipboard's parts in member declaration order, which matters: the worker comes
 * first because the capture is handed it, and the coordinator last because it is handed the other
 * three.
 */
#include "macos/Runner/cloud_clipboard_component.h"

#include "macos/Runner/clipboard/jpeg_encoder.h"

namespace orvane::host {

CloudClipboardComponent::CloudClipboardComponent(Services services)
    : configuration_(services.preferences, std::move(services.builtInBaseUrl)),
      capture_({services.pasteboard, services.contents, services.mainThread, worker_,
                std::make_shared<QtJpegEncoder>()}),
      coordinator_({services.scheduler, services.network, services.pasteboard, capture_, services.mainThread, worker_,
                    configuration_}) {}

CloudClipboardComponent::~CloudClipboardComponent() = default;

}  // namespace orvane::host
