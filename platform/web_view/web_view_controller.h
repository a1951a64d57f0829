// The controller of one embedded web view: what it loads, how far it got, and
// what its view shows.
#pragma once

// moc cannot parse the standard library's C++20 headers this pulls in.
#ifndef Q_MOC_RUN
#include <QCoro/QCoroTask>
#endif
#include <QObject>
#include <QString>
#include <QUrl>

#include <stdexcept>

namespace orvane::web_view {

// A load that did not succeed; what() is a sentence for the user.
class LoadFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Thread use: the GUI thread. The view that shows the content reads the
// three properties.
class WebViewController : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUrl url READ url NOTIFY urlChanged)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(int progress READ progress NOTIFY progressChanged)

public:
    using QObject::QObject;

    // Starts loading `url`; completes when the page has loaded, throws
    // LoadFailure when it cannot. A later request replaces an earlier one.
    // The controller may be destroyed while a request waits.
    virtual QCoro::Task<> loadRequest(QUrl url) = 0;

    QUrl url() const { return url_; }
    QString title() const { return title_; }
    // Loading progress of the current page, 0 to 100.
    int progress() const { return progress_; }

signals:
    void urlChanged();
    void titleChanged();
    void progressChanged();

protected:
    void setUrl(const QUrl& url);
    void setTitle(const QString& title);
    // Clamped to 0..100.
    void setProgress(int progress);

private:
    QUrl url_;
    QString title_;
    int progress_ = 0;
};

}  // namespace orvane::web_view
