#pragma once

namespace fc {

class AppContext;

// The account's part of the app, on the context's router: the broker picker
// (routes::SelectCompany) and the account pages (routes::PersonalInfo, the personal-information
// page with the real-name and bank-card results; routes::RealNameAuth; routes::BindCard). The
// app calls it at start-up; tests call it with their own context. The screens take their
// services from `context`.
void registerAccountFeature(AppContext& context);

}  // namespace fc
