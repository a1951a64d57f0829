// GoogleTest fixture for view tests: a harness per test, and any QML warning
// of the test (also while the window closes) fails it.
#pragma once

#include "tests/support/view/view_harness.h"

#include <gtest/gtest.h>

#include <optional>

namespace orvane::testing {

class ViewTest : public ::testing::Test {
protected:
    // The test's harness, made at the first call (later options are ignored).
    ViewHarness& view(ViewHarnessOptions options = {}) {
        if (!harness_) harness_.emplace(std::move(options));
        return *harness_;
    }

    void TearDown() override { closeView(); }

    // Closes the window and checks the warnings; the test may open another.
    void closeView() {
        if (!harness_) return;
        const QStringList warnings = harness_->close();
        harness_.reset();
        if (!warnings.isEmpty()) ADD_FAILURE() << "QML warnings:\n" << warnings.join(u'\n').toStdString();
    }

private:
    std::optional<ViewHarness> harness_;
};

}  // namespace orvane::testing
