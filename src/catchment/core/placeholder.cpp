// Replaced as the catchment core grows.
namespace pontivo::catchment {}
