// Assertions that GoogleTest lacks.
#pragma once

#include <gtest/gtest.h>

#include <string>

// Asserts that `statement` throws `type` whose what() is exactly `message`.
#define EXPECT_THROW_MSG(statement, type, message)                                \
    do {                                                                          \
        try {                                                                     \
            statement;                                                            \
            ADD_FAILURE() << "no exception from: " #statement;                    \
        } catch (const type& e) {                                                 \
            EXPECT_EQ(std::string(e.what()), std::string(message)) << #statement; \
        }                                                                         \
    } while (false)
