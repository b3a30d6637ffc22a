#include "tests/support/DevServiceTest.h"

#include "tools/dev-service/routes/Routes.h"

void DevServiceTest::SetUp()
{
    m_service = std::make_unique<devservice::DevService>();
    devservice::installRoutes(*m_service);
    ASSERT_NE(m_service->listen(), 0) << "the dev service could not listen on loopback";
}

void DevServiceTest::TearDown()
{
    m_service.reset();
}

QUrl DevServiceTest::url(const QString &path) const
{
    return m_service->baseUrl().resolved(QUrl(path));
}
