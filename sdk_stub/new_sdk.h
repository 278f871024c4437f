/* new_sdk: the C interface of the platform SDK library ("libnew_sdk.so").
 *
 * Texts go in as zero-terminated UTF-8. A text result is a string the
 * library allocated; the caller copies it and hands it back with freeStr.
 * Answers to asynchronous requests arrive as notices (type, text) through
 * the function given to initSDK, and only from inside tickLoop, on the
 * thread that calls tickLoop.
 *
 * This is the development SDK: it signs in one development account
 * against the development backend (see docs/platform-sdk.md). It reads its
 * configuration from the environment variable VARNOK_SDK_SETTINGS, a JSON
 * object with "channel", "backend", "uid" and "token".
 */
#ifndef VARNOK_NEW_SDK_H
#define VARNOK_NEW_SDK_H

#ifdef __cplusplus
extern "C" {
#endif

#if defined(NEW_SDK_BUILDING)
#define NEW_SDK_API __attribute__((visibility("default")))
#else
#define NEW_SDK_API
#endif

typedef void (*new_sdk_notice_fn)(int type, const char* text);

/* What the game client calls. */
NEW_SDK_API void initSDK(const char* settingsJson, new_sdk_notice_fn notice);
NEW_SDK_API void tickLoop(void);
NEW_SDK_API void login(void);
NEW_SDK_API void logout(void);
NEW_SDK_API void showToolBar(void);
NEW_SDK_API void hideToolBar(void);
NEW_SDK_API void enterUserCenter(void);
NEW_SDK_API void onPressBack(void);
NEW_SDK_API void onPause(void);
NEW_SDK_API char* getUserCenterName(void);
NEW_SDK_API char* getPL(void);
NEW_SDK_API void sendInformationToPlatform(const char* json);
NEW_SDK_API void getVersionInfo(const char* json);
NEW_SDK_API void callUniversalWebFunction(int type, const char* path, const char* json);
NEW_SDK_API void callUniversalFunction(const char* name, const char* json);
NEW_SDK_API void freeStr(char* text);

/* Further entry points of the library. Requests answered by a notice. */
NEW_SDK_API void getServerList(void);
NEW_SDK_API void getHash(const char* json);
NEW_SDK_API void shareWeixin(const char* json);
NEW_SDK_API void playVideo(const char* path);
NEW_SDK_API void showLogoView(void);
NEW_SDK_API void getUserInformation(void);
NEW_SDK_API void getLoginedServerInfo(void);
NEW_SDK_API void getNotice(const char* json);
NEW_SDK_API void getAppleReview(void);
NEW_SDK_API void question(const char* json);
NEW_SDK_API void getSuperNotice(const char* json);
NEW_SDK_API void getBrowseActive(const char* json);
NEW_SDK_API void accountSwitch(void);
NEW_SDK_API void callUniversalFunctionWithBack(int type, const char* name, const char* json);
NEW_SDK_API void getForceFix(void);
NEW_SDK_API void searchHandleUrl(const char* url);
NEW_SDK_API void quit(void);
NEW_SDK_API void getNetworkCapture(void);

/* Text results (release with freeStr). */
NEW_SDK_API char* getUUID(void);
NEW_SDK_API char* getOS(void);
NEW_SDK_API char* getGN(void);
NEW_SDK_API char* getUrlParam(const char* name);
NEW_SDK_API char* getIdfa(void);
NEW_SDK_API char* getLogHost(void);
NEW_SDK_API char* getSDKVersion(void);
NEW_SDK_API char* getHost(void);
NEW_SDK_API char* getStandAlone(void);
NEW_SDK_API char* getDeviceInfo(void);
NEW_SDK_API char* getDeviceFeature(void);
NEW_SDK_API char* getPid(void);
NEW_SDK_API char* compleUrl(const char* url);
NEW_SDK_API char* signUrl(const char* url);
NEW_SDK_API char* getHashWithSimulation(const char* text);
NEW_SDK_API char* getLocaleInfo(void);

/* Flags and values. */
NEW_SDK_API int isDebug(void);
NEW_SDK_API int isAd(void);
NEW_SDK_API int isLogined(void);
NEW_SDK_API int checkMethod(const char* name);
NEW_SDK_API float getMainScreenBrightness(void);
NEW_SDK_API void setMainScreenBrightness(float value);

/* Fire-and-forget requests. */
NEW_SDK_API void openCustomWebView(const char* url);
NEW_SDK_API void closeCustomWebView(void);
NEW_SDK_API void doCustomWebViewAction(const char* json);
NEW_SDK_API void sendTracking(const char* json);
NEW_SDK_API void retention(const char* json);
NEW_SDK_API void setTimeZone(const char* zone);
NEW_SDK_API void setNotificationSound(const char* name);
NEW_SDK_API void addLocalNotification(const char* json);
NEW_SDK_API void cancelLocalNotification(const char* id);
NEW_SDK_API void cancelAllLocalNotification(void);
NEW_SDK_API void addRemoteNotification(const char* json);
NEW_SDK_API void openUrl(const char* url);
NEW_SDK_API void sendLog(const char* json);
NEW_SDK_API void setSimulationInfo(const char* json);
NEW_SDK_API void sendAdstat(const char* json);
NEW_SDK_API void setDebugEnv(int debug);

#ifdef __cplusplus
}
#endif

#endif /* VARNOK_NEW_SDK_H */
