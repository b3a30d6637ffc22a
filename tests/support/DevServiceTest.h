#pragma once

#include "tools/dev-service/DevService.h"

#include <gtest/gtest.h>

#include <memory>

// A test fixture with the dev service running in-process on a free loopback port, with every
// route installed, fresh for each test.
class DevServiceTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    devservice::DevService &service() { return *m_service; }
    QUrl url(const QString &path) const;

private:
    std::unique_ptr<devservice::DevService> m_service;
};
