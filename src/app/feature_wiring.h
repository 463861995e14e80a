#pragma once
// Connects features that must not include one another: each hook is declared by the feature that
// needs it and filled here from the feature that provides it.

class QWidget;

namespace vl {

class ProviderContainer;

// Hooks filled in the provider container.
void wireFeatures(ProviderContainer& container);
// The review's lesson links (wiring_review.cpp).
void wireReview(ProviderContainer& container);
// The training state handed to the features that read it, the strategy catalogue among it.
void wireSession(ProviderContainer& container);
// The strategy catalogue alone: the strategy feature's providers with training's modes and patterns.
void wireStrategyCatalogue(ProviderContainer& container);
// The strategy picker and the rule form controls, for the features that show them.
void wireStrategy(ProviderContainer& container);
// Backtest jobs and the training catalogue the backtest form offers.
void wireBacktest(ProviderContainer& container);
// The lobby's hooks (wiring_lobby.cpp).
void wireLobby(ProviderContainer& container);
// The home page's hooks (app/wiring_home.cpp).
void wireHome(ProviderContainer& container);
// The profile page's hooks (app/wiring_profile).
void wireProfile(ProviderContainer& container);
// Tells over `window` how a merge of a guest's games into the account ended.
void wireGuestMergeNotice(ProviderContainer& container, QWidget* window);
// Process-wide hooks of the design layer (the sign-in dialog); idempotent.
void wireSignInPrompts();

}  // namespace vl
