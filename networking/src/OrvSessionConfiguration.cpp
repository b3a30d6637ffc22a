#include "orv/OrvSessionConfiguration.h"

OrvSessionConfiguration OrvSessionConfiguration::ephemeral()
{
    return {};
}
