#pragma once

namespace devservice {

// Each user's personas on the dev service.
class PersonaBook
{
};

} // namespace devservice
