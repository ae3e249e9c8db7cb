// Every behaviour class of the app, from every folder, for the program and its tests.
#pragma once

namespace tt {

class BehaviourRegistry;

void RegisterAllBehaviours(BehaviourRegistry& registry);

}  // namespace tt
