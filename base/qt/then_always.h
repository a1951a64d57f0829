// A task's "finally": a step that runs when the task ends, however it ends.
#pragma once

#include <QCoro/QCoroTask>

#include <exception>
#include <utility>

namespace orvane::base {

// Awaits `task`, then runs `atEnd()` whether the task returned or threw, then
// passes the task's exception on. Unlike a guard's destructor, `atEnd` may
// call code that throws: its exception reaches the awaiter (and replaces the
// task's, as a throw from a catch block would).
//
// `atEnd` is kept in this coroutine's frame; what it refers to must live until
// the returned task ends (the awaiting coroutine's locals do).
template <typename AtEnd>
QCoro::Task<> thenAlways(QCoro::Task<> task, AtEnd atEnd) {
    std::exception_ptr failure;
    try {
        co_await std::move(task);
    } catch (...) {
        failure = std::current_exception();
    }
    atEnd();
    if (failure) std::rethrow_exception(failure);
}

}  // namespace orvane::base
