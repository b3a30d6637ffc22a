#include "orv/OrvRequestInterceptor.h"

OrvRequestInterceptor::~OrvRequestInterceptor() = default;
