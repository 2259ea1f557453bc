#pragma once

namespace fc {

class Router;

// The account's part of the app: the broker picker (routes::SelectCompany) and the account pages
// (routes::PersonalInfo, the personal-information page with the real-name and bank-card results;
// routes::RealNameAuth; routes::BindCard). The app calls it at start-up; tests call it on their
// own router.
void registerAccountFeature(Router& router);

}  // namespace fc
