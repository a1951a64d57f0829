// Results of "done" callbacks as QML sees them.
#pragma once

#include <QCoro/QCoroTask>
#include <QVariantMap>
#include <exception>

namespace orvane::app::ui {

inline QVariantMap failedForQml(const std::exception& error) {
    return {{QStringLiteral("ok"), false}, {QStringLiteral("error"), QString::fromUtf8(error.what())}};
}

// {ok: true} when `task` finishes, {ok: false, error: message} when it
// throws, so a failure reaches QML instead of ending the program.
inline QCoro::Task<QVariant> settledForQml(QCoro::Task<> task) {
    try {
        co_await std::move(task);
    } catch (const std::exception& error) {
        co_return failedForQml(error);
    }
    co_return QVariantMap{{QStringLiteral("ok"), true}};
}

// The same with {ok: true, value: toQml(result)}.
template <typename T, typename ToQml>
QCoro::Task<QVariant> settledForQml(QCoro::Task<T> task, ToQml toQml) {
    try {
        T value = co_await std::move(task);
        co_return QVariantMap{{QStringLiteral("ok"), true}, {QStringLiteral("value"), toQml(std::move(value))}};
    } catch (const std::exception& error) {
        co_return failedForQml(error);
    }
}

template <typename T>
QCoro::Task<QVariant> settledForQml(QCoro::Task<T> task) {
    return settledForQml(std::move(task), [](T value) { return QVariant::fromValue(std::move(value)); });
}

// What an unbound "done" callback answers.
inline QCoro::Task<QVariant> unboundForQml(const char* callback) {
    co_return QVariantMap{
        {QStringLiteral("ok"), false},
        {QStringLiteral("error"), QStringLiteral("%1 is not bound").arg(QLatin1StringView(callback))}};
}

}  // namespace orvane::app::ui
