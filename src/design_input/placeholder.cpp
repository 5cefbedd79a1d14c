// Replaced by the main design window.
namespace pontivo::design_input {}
