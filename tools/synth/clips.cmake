# Every sound file the scenes load from assets/sounds: the 80 single clip
# fields of the sound service, the four cheer-ups and the menu music.
set(RR_CLIP_FIELDS
  buttonClick PlayButtonSound ClickSound PopUpCloseSound
  ParticleSound1 ParticleSound2 ParticleSound3 DragItemToAssembleSound
  WoohSound LevelCompleteSound1 LevelCompleteSound2 ItemPickSound
  BlowerSound DryerSound WaterShowerSound Soap PolishRemoverSound
  SparePatsPlaceSounds CorrectThingHappenSound CoolSound So_GoodSound
  YouDidItSound EvenComplete1 EvenComplete2 EvenComplete3
  CheckUpItemSelectSound OxygenSound BPMachineSound ShirtCuttingSound
  ScissorSound WaterDrop XraySound LaserPickUp LaserWorking
  FireFighterCarHornSound FireFighterCarStartSound FireFighterCarEndSound
  pipeSound PetrolWaterRefuelSound Call911 NumberDialSound Sound911Emergency
  OtherButton MotorBikeSound OilSound BoyCrySound CarMovingSound
  GirlWalkSound AmbulanceSkitSound handHitFryPan CarExplosionSound
  CarHornSound CarBreakSound CharacterInjurySound VegetableCutSound
  PlaneCrashSound1 FireSound
  # filled in by the scenes, not played yet
  LetsPlay PopUpShowSound ChoseFavoriteCharacterSound WaterCoinsSound
  FireFighterWaterSound FireFightertruckIdealSound HelicopterFlyingSound
  WaterJumpSound LadderUpSound LadderDownSound CharacterLetsGoSound
  LevelSelectionSound OpenDoorSound PlaneMovingSound TapAtPumpSound
  TapAtValveSound TruckSound WaterSpillSound WaterSaprayOut WaterPipeSound
  GirlSlipSound ThermometerSound BonesStapleSound)
set(RR_EXTRA_CLIPS Cheer1 Cheer2 Cheer3 Cheer4 Music_Menu SleepyTvSound Music_Lullaby AlmostUpSound
  # the phone's spoken prompt, one per emergency number
  SayCall911 SayCall112 SayCall999 SayCall000)
# The clips played repeating; each must wrap around without a click.
set(RR_LOOP_CLIPS
  BlowerSound DryerSound WaterShowerSound Soap PolishRemoverSound OxygenSound
  BPMachineSound XraySound LaserWorking FireFighterCarHornSound
  PetrolWaterRefuelSound MotorBikeSound OilSound BoyCrySound CarMovingSound
  GirlWalkSound FireSound FireFighterWaterSound FireFightertruckIdealSound
  HelicopterFlyingSound PlaneMovingSound TruckSound Music_Menu Music_Lullaby)
