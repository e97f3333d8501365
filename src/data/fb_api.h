#pragma once

#include "db_error.h"

#include <firebird/Interface.h>

#include <QString>

#include <utility>

// Thin access to the Firebird OO API: the process-wide master interfaces and a
// helper that runs API calls with a throwing status and turns failures into DbError.
namespace kasiva::fb {

Firebird::IMaster *master();
Firebird::IUtil *util();
Firebird::IProvider *provider();

class Status {
public:
    Status();
    ~Status();
    Status(const Status &) = delete;
    Status &operator=(const Status &) = delete;
    Firebird::ThrowStatusWrapper *operator&() { return &m_wrapper; }

private:
    Firebird::ThrowStatusWrapper m_wrapper;
};

// Runs fn(status) and converts a Firebird exception into DbError naming sql.
template<typename Fn>
decltype(auto) call(const QString &sql, Fn &&fn)
{
    Status status;
    try {
        return std::forward<Fn>(fn)(&status);
    } catch (const Firebird::FbException &e) {
        throw DbError::fromStatus(e.getStatus(), sql);
    }
}

} // namespace kasiva::fb
