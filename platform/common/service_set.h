// The services a backend hands to a program, held the same way by every
// backend: each makes its own of every kind, and this answers for them.
#pragma once

#include <memory>

#include "platform/services.h"

namespace platform {

class ServiceSet : public Services {
public:
    Files& files() override { return *files_; }
    Processes& processes() override { return *processes_; }
    Clock& clock() override { return *clock_; }
    Registry& registry() override { return *registry_; }
    Shell& shell() override { return *shell_; }
    Libraries& libraries() override { return *libraries_; }

protected:
    std::unique_ptr<Files> files_;
    std::unique_ptr<Processes> processes_;
    std::unique_ptr<Clock> clock_;
    std::unique_ptr<Registry> registry_;
    std::unique_ptr<Shell> shell_;
    std::unique_ptr<Libraries> libraries_;
};

}  // namespace platform
