#pragma once

#include <QString>

#include <functional>

namespace sicom {

class GenerationRun;

// A generator writes one court file through the run's operations.
using GeneratorFunction = std::function<void(GenerationRun &)>;

// The generator of a list code ("5.20"); empty when that file has none (yet).
GeneratorFunction GeneratorFor(const QString &listCode);

} // namespace sicom
