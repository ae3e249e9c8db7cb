// Every behaviour class that the app's screen files may name.
#pragma once

namespace tt {

class BehaviourRegistry;

void RegisterAppBehaviours(BehaviourRegistry& registry);

}  // namespace tt
