/// The owner of all providers' state. The app has one; each test has its own.
#pragma once

#include "core/state/provider.h"

namespace zz {

class Container : public Scope {
public:
    Container() : Container(std::make_shared<detail::Graph>()) {}
    Container(const Container&) = delete;
    Container& operator=(const Container&) = delete;
    /// Disposes every provider, each before those it was built from.
    ~Container() { owned_->close(); }

    /// Gives the provider this state instead of building it. Overriding again publishes the new state.
    template <class S> void overrideWithValue(const ProviderOf<S>& provider, std::type_identity_t<S> state) {
        overrideWith(provider, Provider<S>(provider.definition().name, [state](Ref) { return state; }));
    }

    /// Builds the provider as `replacement` says.
    template <class S> void overrideWith(const ProviderOf<S>& provider, const ProviderOf<S>& replacement) {
        owned_->override(&provider, replacement.definition());
    }

private:
    explicit Container(std::shared_ptr<detail::Graph> graph) : Scope(graph), owned_(std::move(graph)) {}

    std::shared_ptr<detail::Graph> owned_;
};

} // namespace zz
