#pragma once

namespace fc {

struct ScreenFactories;

// Fills the broker picker (`selectCompany`) and the account pages ("PersonalInfoVC" and
// "BindResultVC" for the personal-information page, "RealNameAuthVC", "BindCardVC") into
// `factories`. The app calls it at start-up; tests call it on their own table.
void registerAccountScreens(ScreenFactories& factories);

}  // namespace fc
