#pragma once

namespace fc {

class DataDispatcher;
class DB;
class Router;

// Registers the contract detail's route (routes::ContractDetail).
void registerDetailFeature(Router& router, DataDispatcher& hub, DB& db);

}  // namespace fc
