#pragma once

#include "framework/processor/ProductInfo.h"

namespace testing_support
{

/** Who the framework's own test products are: a name and version of their own, so tests can tell them
    from the tape product's, under the family's maker folder. */
inline vorn::ProductInfo testProductInfo()
{
    vorn::ProductInfo product;
    product.name = "Vorn Test Product";
    product.version = "0.9.1";
    product.maker = "Corvane Engineering";
    return product;
}

} // namespace testing_support
