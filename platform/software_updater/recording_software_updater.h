// A software updater for tests: records every call in order and fails the
// calls it is told to fail.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/software_updater/software_updater.h"

namespace orvane::software_updater {

class RecordingSoftwareUpdater : public SoftwareUpdater {
public:
    enum class Call { setFeedUrl, setScheduledCheckInterval, checkForUpdatesInForeground };
    struct Record {
        Call call;
        std::string argument;  // the URL, the interval in seconds, or empty
        bool operator==(const Record&) const = default;
    };

    void setFeedUrl(const QString& feedUrl) override;
    void setScheduledCheckInterval(std::chrono::seconds interval) override;
    QCoro::Task<> checkForUpdatesInForeground() override;

    // The next `call` throws SoftwareUpdaterError(`message`) after it is recorded.
    void failNext(Call call, std::string message);

    const std::vector<Record>& records() const { return records_; }

private:
    void record(Call call, std::string argument);

    std::vector<Record> records_;
    std::optional<std::pair<Call, std::string>> failure_;
};

}  // namespace orvane::software_updater
