#pragma once

namespace devservice {

// Each user's hotwords on the dev service.
class HotwordBook
{
};

} // namespace devservice
