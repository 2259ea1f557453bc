#pragma once

namespace fc {

class DataDispatcher;
class DB;
class Router;

// Registers the contract detail's route (routes::ContractDetail) and provides the analysis
// lines of the logged-in user (AnalysisLineProvider) to the chart pages.
void registerDetailFeature(Router& router, DataDispatcher& hub, DB& db);

}  // namespace fc
