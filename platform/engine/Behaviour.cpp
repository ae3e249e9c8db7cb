// A behaviour's own delayed actions.
#include "platform/engine/Behaviour.h"

#include "platform/engine/Engine.h"

namespace tt {

// Passes a behaviour's named actions to the engine's scheduler, identifying them by this behaviour
// and the action name.
void Behaviour::Invoke(const std::string& action, double delay)
{
    engine_->scheduler().Schedule(*this, action, engine_->time(), delay);
}

void Behaviour::InvokeRepeating(const std::string& action, double firstDelay, double period)
{
    // engine_ starts null and is not checked, so a constructor is too early for this.
    engine_->scheduler().Schedule(*this, action, engine_->time(), firstDelay, period);
}

void Behaviour::CancelInvoke(const std::string& action) { engine_->scheduler().Cancel(*this, action); }

bool Behaviour::IsInvoking(const std::string& action) const { return engine_->scheduler().IsPending(*this, action); }

}  // namespace tt
