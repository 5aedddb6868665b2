#pragma once

#include <QtTest>

#include <exception>

// QtTest aborts the whole program on an exception that escapes a test
// function; this turns it into a failure of that test with its message.
#define SICOM_NO_THROW(statement)                                                                  \
    do {                                                                                           \
        try {                                                                                      \
            statement;                                                                             \
        } catch (const std::exception &sicomError) {                                               \
            QFAIL(sicomError.what());                                                              \
        }                                                                                          \
    } while (false)
